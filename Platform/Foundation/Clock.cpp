/*
 * Gives the abstract clock its out-of-line virtual destructor.
 */
#include "Platform/Foundation/Clock.h"

Clock::~Clock() = default;
