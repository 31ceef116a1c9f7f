/*
 * Constructor and destructor are defined here, where every command class is complete, so the
 * unique_ptr members can be destroyed.
 */
#include "app/Commands.h"

#include "app/CommentCommands.h"
#include "app/EditCommands.h"
#include "app/FileCommands.h"
#include "app/FileRoutineCommands.h"
#include "app/FormatCommands.h"
#include "app/InsertCommands.h"
#include "app/ToolCommands.h"
#include "app/ViewCommands.h"

TCommandSet::TCommandSet() = default;

TCommandSet::~TCommandSet() = default;
