// SPDX-License-Identifier: MIT
// Objects that receive commands: they look commands up in their message maps.
#pragma once

#include "message_map.h"
#include "object.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

public:
    // Handles command nID (notification nCode) if this object's map or one of
    // its bases' maps has an entry for it. Overrides hand the command on
    // along the routing chain (see CFrameWnd::OnCmdMsg).
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    // The first entry for the message in this class's map or its bases';
    // nCode and nID count only for WM_COMMAND.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
