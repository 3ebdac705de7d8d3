#include "viewer/startup.h"

#include <gtest/gtest.h>

int placeholder_startup = 0;
