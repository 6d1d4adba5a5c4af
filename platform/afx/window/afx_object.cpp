// Run-time class information and message-map lookup for the framework's roots.

#include "platform/afx/window/afx_object.h"
#include "platform/afx/window/afx_cmdtarget.h"

// Walks chains from derived to base to answer two questions: whether a class descends from
// another, and which handler fits a message. OnCmdMsg relies on FindMessageEntry for the second,
// then calls the handler it gets.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        // Descriptors are compared by address, not by name, and a class counts as derived from
        // itself.
        if (c == base) {
            return TRUE;
        }
    }
    return FALSE;
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        // A null pfn ends each table; without that entry the scan would run past the array.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage != message) {
                continue;
            }
            // Only WM_COMMAND compares code and ID range: an entry spanning 100 to 109 takes 105
            // but not 110.
            if (message != WM_COMMAND ||
                (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)) {
                return e;
            }
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (e == nullptr) {
        return FALSE;
    }
    // The handler's return value is dropped; finding an entry is what counts as handled.
    e->pfn(this, nID, nCode);
    return TRUE;
}
