/*
 * Registers the record that pairs a name with a transform.
 */
#include "camera/AttachmentData.h"

#include "platform/reflect/Registry.h"

VELMORA_RECORD(Velmora::AttachmentData);
