#pragma once
// Which C++ wrapper stands for a drawing handle. A wrapper that owns its handle
// registers itself (permanent); for a handle no wrapper owns, one is made on
// demand and kept until the handle stops naming an object (temporary).

#include "platform/core/win_types.h"

class CGdiObject;
class CDC;

namespace quendrel::afx {

void register_permanent(HGDIOBJ handle, CGdiObject* wrapper);
void unregister_permanent(HGDIOBJ handle, CGdiObject* wrapper);
CGdiObject* wrapper_for(HGDIOBJ handle);

void register_permanent(HDC handle, CDC* wrapper);
void unregister_permanent(HDC handle, CDC* wrapper);
CDC* wrapper_for(HDC handle);

} // namespace quendrel::afx
