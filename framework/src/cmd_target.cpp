// SPDX-License-Identifier: MIT
#include "framework/cmd_target.h"
#include "framework/diagnostics.h"

// Looks up message handlers in a chain of static tables, starting at the map GetMessageMap returns
// and ending at this class's map, which holds only the terminating entry. OnCmdMsg runs commands
// through the same search.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static constexpr AFX_MSGMAP_ENTRY messageEntries[] = {{0, 0, 0, nullptr}};
    static constexpr AFX_MSGMAP messageMap = {nullptr, &messageEntries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfnCall; ++e) {
            if (e->nMessage != nMessage)
                continue;
            // Code and id matter only for WM_COMMAND. For other messages the first entry with the
            // number wins, so earlier maps hide later ones.
            if (nMessage != WM_COMMAND || (e->nCode == nCode && e->nID == nID))
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode) {
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!e)
        return FALSE;
    e->pfnCall(this, 0, 0);
    return TRUE;
}
