/* Generated sources include "velmaris.h"; the IDE writes the project's header
 * as "Velmaris.h". Where file names tell letter case apart this header, found
 * on the include path after the project folder, hands over to the project's
 * one (the project folder must be on the include path, as the profile
 * makefiles put it). A project that has its own "velmaris.h" never reaches
 * this file. */
#ifndef VELMARIS_KIT_PROJECT_HEADER_BRIDGE
#define VELMARIS_KIT_PROJECT_HEADER_BRIDGE
#include "Velmaris.h"
#endif
