#pragma once
// The base of every framework class that receives messages or commands: it
// owns the root of the message-map chain and routes commands through it.

#include "platform/afx/window/afx_msgmap.h"
#include "platform/afx/window/afx_object.h"

class CCmdTarget : public CObject {
public:
    DECLARE_DYNAMIC(CCmdTarget)

    CCmdTarget() = default;

    // Looks the command up in this object's map chain (WM_COMMAND entries with
    // code `nCode` covering `nID`) and calls the handler. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The entry for `message` (and for WM_COMMAND, `nCode`/`nID`) in this
    // object's map chain, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT nCode, UINT nID) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
