// Where there is no sound player there is no sound to stop.
#include "VmrWave.h"

void StopSystemSound() {}
