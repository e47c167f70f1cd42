// The pumps of the plant.
#ifndef PUMPS_H
#define PUMPS_H
#include "velmaris.h"

void StartPumps(int speed);

#endif
