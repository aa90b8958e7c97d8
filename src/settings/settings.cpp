/*
 * The settings record has its defaults in its declaration; this file holds
 * nothing else yet.
 */
#include "settings/settings.h"
