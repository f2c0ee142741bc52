/*
 * Stops a sound started through sndPlaySoundA by passing a null sound.
 */
#include <windows.h>
#include <mmsystem.h>

#include "VmrWave.h"

void StopSystemSound() { sndPlaySoundA(nullptr, SND_MEMORY); }
