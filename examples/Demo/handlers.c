/* Handler functions of the Demo project. */
#include "velmaris.h"
#include "handlers.h"

void CountBatch(void)
{
  VAR_SET(BatchCount, VAR_VALUE(BatchCount) + 1);
}
