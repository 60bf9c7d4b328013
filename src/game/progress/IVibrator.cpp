/*
 * Defines the interface's virtual destructor, through which HapticFeedback's unique_ptr destroys
 * the concrete vibrator.
 */
#include "game/progress/IVibrator.h"

IVibrator::~IVibrator() = default;
