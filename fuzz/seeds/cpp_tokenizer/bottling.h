/* Bottling line: the project's own C code, used by the handlers of the
 * Settings frame (__settings.h). The tags (BottleCount, BatchSize, ...) are
 * the project's; the ladder program (Bottling.ldx) runs the line itself. */
#ifndef BOTTLING_H
#define BOTTLING_H

#include "velmaris.h"

/* The recipes, in the order of the recipe buttons of the Settings frame. */
enum { RECIPE_STILL, RECIPE_SPARKLING, RECIPE_SPRITZER, RECIPE_COUNT };

/* Makes a recipe current: its fill quantity, line speed and fill time go
 * to the tags FillSetpoint, LineSpeed and FillTime. */
void Bottling_SelectRecipe(int iRecipe);
/* Keeps the current FillSetpoint, LineSpeed and FillTime as the values of
 * the current recipe (until the panel restarts). */
void Bottling_SaveRecipe(void);
/* Starts a new batch: the counter of the ladder program starts from 0. */
void Bottling_ResetCounter(int bPressed);
/* Called once a second: counts the running time and samples the rate. */
void Bottling_EverySecond(void);
/* Bottles of the last minute. */
long Bottling_Rate(void);
/* The running time as "hh:mm:ss". */
const char *Bottling_Uptime(void);
/* Draws the rate of the last two minutes into psArea. */
void Bottling_DrawTrend(tContext *pContext, const tRectangle *psArea);

#endif
