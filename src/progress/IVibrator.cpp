/*
 * Defines the destructor of IVibrator, defaulted here outside the class definition.
 */
#include "progress/IVibrator.h"

IVibrator::~IVibrator() = default;
