#pragma once
#include "document/kinds.h"

// A slot index read from a document (a link, a pan entry, the selection)
// names a record only inside its table: every link is tested with this
// before it is followed. The tables of the kinds have kSlots slots.
constexpr bool in_table(int index, int slots = kSlots) { return index >= 0 && index < slots; }
