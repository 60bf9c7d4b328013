// The one place that includes the GL headers (core profile prototypes, no loader needed on Linux).
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
