#include "app/Commands.h"

#include "app/EditCommands.h"

TCommandSet::TCommandSet() = default;

TCommandSet::~TCommandSet() = default;
