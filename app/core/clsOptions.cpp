#include "app/core/clsOptions.h"

clsOptions::clsOptions() = default;

clsOptions::~clsOptions() = default;
