#pragma once
#include "document/records/beaker.h"

// The overflow cup has the beaker's layout; it is never tilted.
using JiaoBeiRecord = ShaoBeiRecord;

inline void reset_JiaoBei(JiaoBeiRecord& r) { reset_ShaoBei(r); }
