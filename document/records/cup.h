#pragma once
#include "document/records/beaker.h"

// The overflow cup has the beaker's layout (and so its used()); it is never
// tilted.
using JiaoBeiRecord = ShaoBeiRecord;

inline void reset_JiaoBei(JiaoBeiRecord& r) { reset_ShaoBei(r); }
