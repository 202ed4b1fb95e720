// SPDX-License-Identifier: MIT
// Two GObject types over AtkObject: VantricAccessible (AtkComponent and
// AtkAction) and, for top-level windows, VantricWindow, which adds AtkWindow.
// Registered by hand so that no C cast of GLib's type macros meets our
// warnings. Strings handed to ATK live in the object until its next call.
#include "objects.h"

#include <string>

namespace plat::a11y::atk {

namespace {

// Presents the layer's tree to ATK as GObjects, one for each node asked for. ATK calls the
// functions installed by class_init and the interface initializers; each finds its Peer, asks the
// tree through the owner's TreeCalls and converts the answer, so nearly nothing about a node is
// stored here. Objects makes the AtkObjects on demand and holds one reference to each until
// drop_gone or its destructor. set_current must name an Objects before ATK asks for the root, and
// null before that Objects is destroyed.
Objects* g_current = nullptr; // ATK's root has no user data: the running bridge's

// Kept apart from the GObject instance because GLib allocates that as plain zeroed memory and runs
// no C++ constructors or destructors on it. make creates the Peer and finalize deletes it.
struct Peer {
    Objects* owner;
    Node node;
    std::string name, keys;
};

struct Accessible {
    // Has to be the first member: the casts between AtkObject and Accessible rely on both starting
    // at the same address.
    AtkObject parent;
    Peer* peer;
};

struct AccessibleClass {
    AtkObjectClass parent;
};

// AtkObject's own class, set in class_init, for finalize to chain up to.
AtkObjectClass* g_parentClass = nullptr;

// Valid only for objects from make, which sets peer right after g_object_new.
Peer& peer_of(AtkObject* object) {
    return *reinterpret_cast<Accessible*>(object)->peer;
}
Peer& peer_of(gpointer object) {
    return peer_of(static_cast<AtkObject*>(object));
}

AtkRole atk_role(Role role) {
    switch (role) {
    case Role::kApplication:
        return ATK_ROLE_APPLICATION;
    case Role::kFrame:
        return ATK_ROLE_FRAME;
    case Role::kDialog:
        return ATK_ROLE_DIALOG;
    case Role::kAlert:
        return ATK_ROLE_ALERT;
    case Role::kMenuBar:
        return ATK_ROLE_MENU_BAR;
    case Role::kMenu:
        return ATK_ROLE_MENU;
    case Role::kMenuItem:
        return ATK_ROLE_MENU_ITEM;
    case Role::kSeparator:
        return ATK_ROLE_SEPARATOR;
    case Role::kCanvas:
        return ATK_ROLE_CANVAS;
    case Role::kLabel:
        return ATK_ROLE_LABEL;
    case Role::kImage:
        return ATK_ROLE_IMAGE;
    case Role::kPushButton:
        return ATK_ROLE_PUSH_BUTTON;
    }
    return ATK_ROLE_UNKNOWN;
}

// --- AtkObject ---

const TreeCalls& tree_of(const Peer& p) {
    return p.owner->tree;
}

const gchar* get_name(AtkObject* object) {
    Peer& p = peer_of(object);
    Info info;
    // The name is asked for anew at each call, so it follows the tree; a node the tree no longer
    // describes gets an empty one.
    p.name = tree_of(p).describe(p.node, &info) ? info.name : std::string();
    return p.name.c_str();
}

AtkObject* get_parent(AtkObject* object) {
    Peer& p = peer_of(object);
    Node up = tree_of(p).parent(p.node);
    // The pointer returned is borrowed from the map, as ATK expects of get_parent; the caller must
    // not release it.
    return up.kind == Node::Kind::kNone ? nullptr : p.owner->object_for(up);
}

gint get_n_children(AtkObject* object) {
    Peer& p = peer_of(object);
    return static_cast<gint>(tree_of(p).children(p.node).size());
}

AtkObject* ref_child(AtkObject* object, gint index) {
    Peer& p = peer_of(object);
    std::vector<Node> list = tree_of(p).children(p.node);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    AtkObject* child = p.owner->object_for(list[static_cast<size_t>(index)]);
    // Unlike get_parent, this vfunc hands its caller a reference, so one is added to the one the
    // map holds.
    return child ? static_cast<AtkObject*>(g_object_ref(child)) : nullptr;
}

gint get_index_in_parent(AtkObject* object) {
    Peer& p = peer_of(object);
    return tree_of(p).index_in_parent(p.node);
}

AtkRole get_role(AtkObject* object) {
    Peer& p = peer_of(object);
    Info info;
    return tree_of(p).describe(p.node, &info) ? atk_role(info.role) : ATK_ROLE_INVALID;
}

AtkStateSet* ref_state_set(AtkObject* object) {
    // The caller owns the new set. A node that is gone reports DEFUNCT alone; one with kEnabled
    // and kFocused reports ENABLED, SENSITIVE and FOCUSED.
    AtkStateSet* set = atk_state_set_new();
    Peer& p = peer_of(object);
    Info info;
    if (!tree_of(p).describe(p.node, &info)) {
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    for (StateBit bit : kAllStates)
        if (info.states & bit)
            for (AtkStateType state : atk_states(bit).types)
                if (state != ATK_STATE_INVALID)
                    atk_state_set_add_state(set, state);
    return set;
}

void finalize(GObject* object) {
    // GLib knows nothing of the Peer, so it is deleted here, before the parent class finishes the
    // rest.
    delete reinterpret_cast<Accessible*>(object)->peer;
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

// --- AtkComponent ---

void get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                 AtkCoordType coords) {
    Peer& p = peer_of(component);
    RECT screen{}, window{};
    *x = *y = *width = *height = 0;
    // The outputs are zeroed first, so a node without extents reports an empty rectangle at 0, 0
    // and not leftover values.
    if (!tree_of(p).extents(p.node, &screen, &window))
        return;
    RECT r = coords == ATK_XY_SCREEN ? screen : window;
    // The parent's corner is subtracted in window coordinates: a node at 30, 40 to 130, 60 in a
    // parent at 10, 10 gives x 20, y 30, width 100, height 20. If the parent has no extents, the
    // window coordinates stand.
    if (coords == ATK_XY_PARENT) {
        RECT parentScreen{}, parentWindow{};
        if (tree_of(p).extents(tree_of(p).parent(p.node), &parentScreen, &parentWindow))
            r = {r.left - parentWindow.left, r.top - parentWindow.top, r.right - parentWindow.left,
                 r.bottom - parentWindow.top};
    }
    *x = r.left;
    *y = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}

void init_component(gpointer iface, gpointer) {
    static_cast<AtkComponentIface*>(iface)->get_extents = &get_extents;
}

// --- AtkAction ---

gboolean action_do(AtkAction* action, gint index) {
    Peer& p = peer_of(action);
    return tree_of(p).do_action(p.node, index) ? TRUE : FALSE;
}

gint action_count(AtkAction* action) {
    Peer& p = peer_of(action);
    return static_cast<gint>(tree_of(p).actions(p.node).size());
}

const gchar* action_name(AtkAction* action, gint index) {
    Peer& p = peer_of(action);
    auto list = tree_of(p).actions(p.node);
    // Every action has the same name; the list is fetched only to check the index. An index out of
    // range gives null.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? "click" : nullptr;
}

const gchar* action_keys(AtkAction* action, gint index) {
    Peer& p = peer_of(action);
    auto list = tree_of(p).actions(p.node);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    // Copied into the Peer because list, and the string in it, ends with this call.
    p.keys = list[static_cast<size_t>(index)].keys;
    return p.keys.c_str();
}

void init_action(gpointer iface, gpointer) {
    auto* a = static_cast<AtkActionIface*>(iface);
    a->do_action = &action_do;
    a->get_n_actions = &action_count;
    a->get_name = &action_name;
    a->get_localized_name = &action_name;
    a->get_keybinding = &action_keys;
}

// AtkWindow has signals but no methods, so there is nothing to fill in. The type still needs the
// interface, since create, destroy, activate and deactivate are signals of it.
void init_window(gpointer, gpointer) {}

void class_init(gpointer klass, gpointer) {
    g_parentClass = static_cast<AtkObjectClass*>(g_type_class_peek_parent(klass));
    auto* c = static_cast<AtkObjectClass*>(klass);
    c->get_name = &get_name;
    c->get_parent = &get_parent;
    c->get_n_children = &get_n_children;
    c->ref_child = &ref_child;
    c->get_index_in_parent = &get_index_in_parent;
    c->get_role = &get_role;
    c->ref_state_set = &ref_state_set;
    static_cast<GObjectClass*>(klass)->finalize = &finalize;
}

GType accessible_type() {
    // GLib accepts a type name once per process, so the type is kept here and outlives any one
    // bridge.
    static GType type = 0;
    if (type)
        return type;
    GTypeInfo info{};
    info.class_size = sizeof(AccessibleClass);
    info.class_init = &class_init;
    info.instance_size = sizeof(Accessible);
    type = g_type_register_static(ATK_TYPE_OBJECT, "VantricAccessible", &info, GTypeFlags{});
    GInterfaceInfo component{&init_component, nullptr, nullptr};
    GInterfaceInfo action{&init_action, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
    g_type_add_interface_static(type, ATK_TYPE_ACTION, &action);
    return type;
}

GType window_type() {
    static GType type = 0;
    if (type)
        return type;
    // No class_init here: GLib copies the parent's class, so the functions are inherited. Running
    // class_init again for this type would set g_parentClass to VantricAccessible's class, and
    // finalize would then call itself without end.
    GTypeInfo info{};
    info.class_size = sizeof(AccessibleClass);
    info.instance_size = sizeof(Accessible);
    type = g_type_register_static(accessible_type(), "VantricWindow", &info, GTypeFlags{});
    GInterfaceInfo window{&init_window, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_WINDOW, &window);
    return type;
}

AtkObject* make(Objects* owner, const Node& node, bool window) {
    auto* object =
        static_cast<AtkObject*>(g_object_new(window ? window_type() : accessible_type(), nullptr));
    // From here the object can answer ATK. The Peer points back to its owner, through which each
    // call reaches the tree.
    reinterpret_cast<Accessible*>(object)->peer = new Peer{owner, node, {}, {}};
    Info info;
    // Also stored in the AtkObject itself, for code that reads the field and does not go through
    // get_role.
    if (owner->tree.describe(node, &info))
        object->role = atk_role(info.role);
    return object;
}

// Only a window directly under the application gets the type with AtkWindow; one nested in another
// window stays a plain accessible.
bool is_top_level(const TreeCalls& tree, const Node& n) {
    return n.kind == Node::Kind::kWindow && tree.parent(n).kind == Node::Kind::kApp;
}

// --- AtkUtil: the root and the toolkit ---

AtkObject* util_root() {
    // Null once the bridge has withdrawn its objects, since the function itself stays installed in
    // AtkUtil.
    return g_current ? g_current->root() : nullptr;
}
const gchar* util_toolkit_name() {
    return "Vantric";
}
const gchar* util_toolkit_version() {
    return "1.0";
}

} // namespace

// Used by both ref_state_set and emit_state, so the states an object reports and the changes it
// signals agree. Each bit fills two slots, with ATK_STATE_INVALID for none.
AtkStates atk_states(StateBit bit) {
    switch (bit) {
    case kEnabled:
        return {{ATK_STATE_ENABLED, ATK_STATE_SENSITIVE}};
    case kFocusable:
        return {{ATK_STATE_FOCUSABLE, ATK_STATE_INVALID}};
    case kFocused:
        return {{ATK_STATE_FOCUSED, ATK_STATE_INVALID}};
    case kShowing:
        return {{ATK_STATE_SHOWING, ATK_STATE_VISIBLE}};
    case kActive:
        return {{ATK_STATE_ACTIVE, ATK_STATE_INVALID}};
    case kModal:
        return {{ATK_STATE_MODAL, ATK_STATE_INVALID}};
    case kSelectable:
        return {{ATK_STATE_SELECTABLE, ATK_STATE_INVALID}};
    case kSelected:
        return {{ATK_STATE_SELECTED, ATK_STATE_INVALID}};
    case kDefault:
        return {{ATK_STATE_DEFAULT, ATK_STATE_INVALID}};
    }
    return {{ATK_STATE_INVALID, ATK_STATE_INVALID}};
}

void set_current(Objects* objects) {
    g_current = objects;
    // Taking a reference makes sure the class exists before its function pointers are replaced.
    auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = &util_root;
    util->get_toolkit_name = &util_toolkit_name;
    util->get_toolkit_version = &util_toolkit_version;
    g_type_class_unref(util);
}

// make reads owner->tree for the role, so tree has to be initialized before root_. The root is
// kept outside the map.
Objects::Objects(const TreeCalls& calls) : tree(calls), root_(make(this, calls.app(), false)) {}

Objects::~Objects() {
    for (auto& [node, object] : objects_)
        g_object_unref(object);
    g_object_unref(root_);
}

// Looks up without creating, which is what events about vanished nodes need.
AtkObject* Objects::made(const Node& node) {
    if (node.kind == Node::Kind::kApp)
        return root_;
    auto it = objects_.find(node);
    return it == objects_.end() ? nullptr : it->second;
}

// The reference stays with the map, so callers borrow the pointer. Asking again for a node gives
// the same object until drop_gone removes it. Which of the two types it gets is settled here, from
// its place in the tree at that moment.
AtkObject* Objects::object_for(const Node& node) {
    if (node.kind == Node::Kind::kNone)
        return nullptr;
    if (AtkObject* object = made(node))
        return object;
    AtkObject* object = make(this, node, is_top_level(tree, node));
    objects_[node] = object;
    return object;
}

void Objects::drop_gone() {
    for (auto it = objects_.begin(); it != objects_.end();) {
        if (tree.exists(it->first)) {
            ++it;
            continue;
        }
        // Listeners that hold their own reference keep the object after the release below, so they
        // are told first that it is defunct.
        atk_object_notify_state_change(it->second, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(it->second);
        // erase returns the next entry, so the loop advances here and not in its header.
        it = objects_.erase(it);
    }
}

} // namespace plat::a11y::atk
