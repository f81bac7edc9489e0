/*
 * Registers the header-only feeder and its Init and Shutdown methods for reflection.
 */
#include "camera/CameraRecenterFeeder.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(Velmora::CameraRecenterFeeder);
VELMORA_METHOD(Velmora::CameraRecenterFeeder, Init);
VELMORA_METHOD(Velmora::CameraRecenterFeeder, Shutdown);
