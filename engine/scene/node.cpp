// Node: geometry with a cached local transform, the child list in draw order,
// and the hooks into its engine's actions, steps and touch listeners.
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/assert.h"
#include "engine/context/engine.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Arrival stamps order children of equal z-order; one counter for all nodes
// so a re-stamped node goes after every sibling of its new z-order.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node* Node::create() { return new Node(); }

Node::Node() : engine_(&Engine::current()), arrival_(nextArrival()) {}

Node::~Node() {
    stopOwnWork();
    // Children someone else still holds leave the tree with us: they stop
    // everything they were doing and forget their dead parent.
    for (const RefPtr<Node>& child : children_) {
        child->cleanup();
        child->parent_ = nullptr;
    }
}

// ---- geometry ----

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    markTransformDirty();
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::markTransformDirty() { localDirty_ = true; }

// translate(position) * rotate(clockwise) * scale * translate(-anchor * size).
// Clockwise on a y-up screen: local +x turns towards -y.
const Affine& Node::getNodeToParentTransform() const {
    if (!localDirty_) return local_;
    double radians = double(rotation_) * M_PI / 180.0;
    float cosR = float(std::cos(radians)), sinR = float(std::sin(radians));
    Affine t;
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    local_ = t;
    localDirty_ = false;
    return local_;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Affine Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    return {p.x - anchor_.x * contentSize_.width, p.y - anchor_.y * contentSize_.height};
}


Rect Node::getBoundingBox() const {
    return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), getNodeToParentTransform());
}

// ---- tree ----

void Node::addChild(Node* child) {
    if (child) addChild(child, child->zOrder_);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, zOrder);
}

void Node::addChild(Node* child, int zOrder) {
    if (!child || child == this) return;
    if (!ENGINE_ASSERT(!child->parent_, LogId::DoubleParent, "addChild: the node already has a parent")) return;
    if (!ENGINE_ASSERT(child->engine_ == engine_, LogId::NodeOfAnotherEngine, "addChild: the node belongs to another engine"))
        return;
    child->markInTree();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival();
    children_.emplace_back(child);
    // The newest arrival goes last among its z-order, so when nothing sorts
    // after it the sorted list only grows at its end.
    if (!sortDirty_ && (sorted_.empty() || sorted_.back()->zOrder_ <= zOrder))
        sorted_.emplace_back(child);
    else
        sortDirty_ = true;
}

void Node::removeChild(Node* child) {
    if (child && child->parent_ == this) detachChild(child, true);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeAllChildren() {
    std::vector<RefPtr<Node>> leaving;
    leaving.swap(children_);
    sorted_.clear();
    sortDirty_ = false;
    for (const RefPtr<Node>& child : leaving) {
        child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    auto inSorted = std::find(sorted_.begin(), sorted_.end(), child);
    if (inSorted != sorted_.end()) sorted_.erase(inSorted);
    auto inChildren = std::find(children_.begin(), children_.end(), child);
    if (inChildren != children_.end()) children_.erase(inChildren);  // may delete the child
}

// This node's actions, per-frame step and touch listeners, not its children's.
void Node::stopOwnWork() {
    engine_->forgetNode(this);
}

void Node::cleanup() {
    stopOwnWork();
    removed_ = true;
    for (const RefPtr<Node>& child : children_) child->cleanup();
}

void Node::markInTree() {
    if (!removed_) return;
    removed_ = false;
    for (const RefPtr<Node>& child : children_) child->markInTree();
}

Node* Node::getChildByTag(int tag) const {
    for (const RefPtr<Node>& child : children_)
        if (child->tag_ == tag) return child.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    arrival_ = nextArrival();
    if (parent_) parent_->sortDirty_ = true;
}

const std::vector<RefPtr<Node>>& Node::sortedChildren() {
    if (!sortDirty_) return sorted_;
    sorted_ = children_;
    std::sort(sorted_.begin(), sorted_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    sortDirty_ = false;
    return sorted_;
}

bool Node::isInRunningScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    return root == engine_->runningScene() || root == engine_->incomingScene();
}

// ---- actions and steps ----

// An action on a removed node would run on a tree nobody sees; it still
// runs where the check does not stop the program, as it always did.
Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(!removed_, LogId::ActionOnRemovedNode, "runAction: the node was removed from its tree");
    if (action) engine_->runAction(action, this);
    return action;
}

void Node::stopAllActions() { engine_->stopAllActions(this); }

void Node::stopAction(Action* action) {
    if (action) engine_->stopAction(action, this);
}

int Node::getNumberOfRunningActions() const {
    return engine_->runningActions(this);
}

// The director keeps the list and the scheduled_ flag.
void Node::scheduleUpdate() { engine_->scheduleUpdate(this); }

void Node::unscheduleUpdate() {
    if (scheduled_) engine_->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::draw(Renderer&, const Affine&) {}

namespace {

void drawNode(Renderer& renderer, Node* node, const Affine& parentWorld) {
    if (!node->isVisible()) return;
    Affine world = parentWorld * node->getNodeToParentTransform();
    const auto& children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) drawNode(renderer, children[i].get(), world);
    node->draw(renderer, world);
    for (; i < children.size(); ++i) drawNode(renderer, children[i].get(), world);
}

}  // namespace

void drawTree(Renderer& renderer, Node* root) {
    if (root) drawNode(renderer, root, Affine::identity());
}

}  // namespace engine
