/* Handler functions of the Demo project. */
#ifndef HANDLERS_H
#define HANDLERS_H

void CountBatch(void);

#endif
