/* Bottling line: recipes, the rate of the line and its trend. */
#include "velmaris.h"
#include "bottling.h"

/* Fill quantity (ml), line speed (bottles per minute) and valve time (ms). */
typedef struct {
  int iFillSetpoint;
  int iLineSpeed;
  int iFillTime;
} tRecipe;

static tRecipe s_psRecipes[RECIPE_COUNT] = {
  {500, 60, 1500},  /* still water: fills fast */
  {500, 45, 2200},  /* sparkling water: fills slowly against the gas */
  {330, 50, 1200},  /* apple spritzer, small bottles */
};

#define TREND_SECONDS 120

static long s_plCounts[61];      /* BottleCount of the last 60 seconds */
static long s_plTrend[TREND_SECONDS];
static int s_iSamples;
static long s_lTotal;            /* bottles since start-up, over resets */
static long s_lLastCount;
static unsigned long s_ulRunSeconds;
static char s_pcUptime[16];

void Bottling_SelectRecipe(int iRecipe)
{
  if (iRecipe < 0 || iRecipe >= RECIPE_COUNT)
    return;
  VAR_SET(Recipe, iRecipe);
  VAR_SET(FillSetpoint, s_psRecipes[iRecipe].iFillSetpoint);
  VAR_SET(LineSpeed, s_psRecipes[iRecipe].iLineSpeed);
  VAR_SET(FillTime, s_psRecipes[iRecipe].iFillTime);
}

void Bottling_SaveRecipe(void)
{
  int iRecipe = VAR_VALUE(Recipe);
  if (iRecipe < 0 || iRecipe >= RECIPE_COUNT)
    return;
  s_psRecipes[iRecipe].iFillSetpoint = VAR_VALUE(FillSetpoint);
  s_psRecipes[iRecipe].iLineSpeed = VAR_VALUE(LineSpeed);
  s_psRecipes[iRecipe].iFillTime = VAR_VALUE(FillTime);
}

void Bottling_ResetCounter(int bPressed)
{
  /* The counter's reset input: on while the button is held. */
  VAR_SET(CountReset, bPressed ? 1 : 0);
}

void Bottling_EverySecond(void)
{
  long lCount = VAR_VALUE(BottleCount);
  int i;

  /* A new batch starts the counter from 0; the total goes on. */
  s_lTotal += lCount >= s_lLastCount ? lCount - s_lLastCount : lCount;
  s_lLastCount = lCount;
  for (i = 60; i > 0; i--)
    s_plCounts[i] = s_plCounts[i - 1];
  s_plCounts[0] = s_lTotal;
  if (s_iSamples < 60)
    s_iSamples++;
  for (i = TREND_SECONDS - 1; i > 0; i--)
    s_plTrend[i] = s_plTrend[i - 1];
  s_plTrend[0] = Bottling_Rate();
  if (VAR_VALUE(Running))
    s_ulRunSeconds++;
}

long Bottling_Rate(void)
{
  return s_plCounts[0] - s_plCounts[s_iSamples];
}

const char *Bottling_Uptime(void)
{
  usnprintf(s_pcUptime, sizeof(s_pcUptime), "%02lu:%02lu:%02lu", s_ulRunSeconds / 3600,
            (s_ulRunSeconds / 60) % 60, s_ulRunSeconds % 60);
  return s_pcUptime;
}

/* The y of a rate in the area: MaxSpeed at the top, 0 at the bottom. */
static long TrendY(const tRectangle *psArea, long lRate)
{
  long lHeight = psArea->sYMax - psArea->sYMin - 4;
  if (lRate > MaxSpeed)
    lRate = MaxSpeed;
  return psArea->sYMax - 2 - lRate * lHeight / MaxSpeed;
}

void Bottling_DrawTrend(tContext *pContext, const tRectangle *psArea)
{
  long lWidth = psArea->sXMax - psArea->sXMin;
  long lSpeed = TrendY(psArea, VAR_VALUE(LineSpeed));
  int i;

  hmi_SetForeground(pContext, 0xf4f7fa);
  hmi_FillRect(pContext, psArea->sXMin, psArea->sYMin, psArea->sXMax, psArea->sYMax);
  hmi_SetForeground(pContext, 0xbec4cc);
  hmi_DrawRect(pContext, psArea->sXMin, psArea->sYMin, psArea->sXMax, psArea->sYMax);
  /* the set line speed, dashed */
  hmi_SetForeground(pContext, 0x43a02e);
  for (i = 0; i < lWidth; i += 8)
    hmi_DrawLine(pContext, psArea->sXMin + i, lSpeed, psArea->sXMin + i + 3, lSpeed);
  /* the rate, newest on the right */
  hmi_SetForeground(pContext, 0x1e5aa0);
  for (i = 1; i < TREND_SECONDS; i++)
    hmi_DrawLine(pContext, psArea->sXMax - (i - 1) * lWidth / TREND_SECONDS, TrendY(psArea, s_plTrend[i - 1]),
                 psArea->sXMax - i * lWidth / TREND_SECONDS, TrendY(psArea, s_plTrend[i]));
}
