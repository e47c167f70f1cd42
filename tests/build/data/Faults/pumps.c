// The pumps of the plant.
#include "pumps.h"

static int s_iSpeed;

void StartPumps(int speed)
{
  s_iSpeed = speed;
}
