#pragma once
// CSelectObjectGuard: selects a drawing object into a surface for a scope and
// puts back the object it replaced when the scope ends, so that no surface is
// left holding a pen, font or bitmap that is about to be deleted.
//
//     CSelectObjectGuard selected(dc, &pen);
//     dc.MoveTo(...); dc.LineTo(...);

#include "platform/afx/gdi/afx_dc.h"

class CSelectObjectGuard {
public:
    template <class Object>
    CSelectObjectGuard(CDC& dc, Object* object) : m_dc(dc), m_previous(dc.SelectObject(object)) {}
    ~CSelectObjectGuard() { m_dc.SelectObject(m_previous); }
    CSelectObjectGuard(const CSelectObjectGuard&) = delete;
    CSelectObjectGuard& operator=(const CSelectObjectGuard&) = delete;

private:
    CDC& m_dc;
    CGdiObject* m_previous; // not owned
};
