#pragma once
// The four weapons whose shots come from elsewhere (scripts and the bosses'
// stages), for code that wants them together. Each lives in its own file.

#include "actor/ChaosBlaster.h"
#include "actor/NightmareCutter.h"
#include "actor/PrismaticBeam.h"
#include "actor/RockWrecker.h"
