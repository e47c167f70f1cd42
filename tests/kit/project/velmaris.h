#ifndef __VELMARIS_H
#define __VELMARIS_H
#include "velmaris_kit.h"
#include "_dict.h"
#include "imagedata.h"
#include "_frame0.h"
#endif
