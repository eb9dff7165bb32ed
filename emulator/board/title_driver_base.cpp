#include "emulator/board/title_driver_base.h"

titleDriverBase::~titleDriverBase() = default;
