#pragma once
// The real time: steady for now(), the system's calendar for dateNow().
#include "Platform/Foundation/Clock.h"

class SystemClock : public Clock {
 public:
  double now() const override;
  double dateNow() const override;
};
