#include "Foundation/Clock.h"

Clock::~Clock() = default;
