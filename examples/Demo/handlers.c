/* Handler functions of the Demo project. */
#include "handlers.h"

extern int BatchCount;

void CountBatch(void)
{
  BatchCount++;
}
