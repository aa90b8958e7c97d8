/*
 * Every help context the help topics know: the marking screen's own (from
 * marking/help_contexts.h) and those of the driver's problems and questions.
 * Used by the driver alone.
 */
#pragma once

#ifdef VEXLAN_PART_MARKING
#error "marking/ sits below the driver and may not include driver/"
#endif

#include "marking/help_contexts.h"

constexpr int HELP_LEFT_EXIT = 9;
constexpr int HELP_PROBLEMS = 11;
constexpr int HELP_UNKNOWN_THREADS = 16;
constexpr int HELP_ALTERED_MSG = 17;
