// Node: the scene graph's element. Position, anchor, rotation, scale, z-order,
// tag, visibility, colour and opacity; children it owns; actions it runs; an
// optional per-frame step.
//
// The transform of a node in its parent is
//   translate(position) * rotate(rotation, clockwise) * scale(sx, sy)
//     * translate(-anchor * contentSize)
// so the anchor point of the content sits at the node's position. Transforms
// are cached with dirty flags.
//
// Draw order: children sorted by (z-order, order of arrival). Children with a
// negative z-order draw before their parent, the others after it. Giving a
// node a different z-order also gives it a new arrival stamp (it goes after
// the others of that z-order); setting the same z-order changes nothing.
//
// Colour and opacity apply to the node itself only; they do not cascade to
// children. Visibility does: an invisible node hides its whole subtree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace engine {

class Action;
class Engine;
class Renderer;
class Touch;

class Node : public Ref {
public:
    static Node* create();  // count 0: the first owner takes it

    // Geometry.
    virtual void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Normalised: (0, 0) bottom-left, (1, 1) top-right of the content.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }

    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }

    // Degrees, clockwise.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }  // x scale
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Look.
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Tree.
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    // Removing a node stops its actions and its per-frame step (cleanup).
    void removeChild(Node* child);
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    Node* getChildByTag(int tag) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }
    // Children in draw order (z-order, then arrival).
    const std::vector<RefPtr<Node>>& sortedChildren();

    // Transforms.
    const Affine& getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Relative to the anchor point (the node-space point minus anchor * size).
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle (0, 0, size) in the parent's space (its
    // axis-aligned box when rotated).
    Rect getBoundingBox() const;

    // Actions (see engine/actions/action.h). The node keeps no list of its
    // own: the director's action manager does.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    int getNumberOfRunningActions() const;

    // Per-frame step: update(dt) is called once a frame while scheduled.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // Drawing: draws this node alone (not its children).
    virtual void draw(Renderer& renderer, const Affine& world);

    // Whether the node is in the tree of the scene the director runs (or of
    // the scene fading in).
    bool isInRunningScene() const;

    // The engine the node was made in (the current one then): its actions,
    // step and tree checks go there, whichever engine is current later. A
    // node must go before its engine, and joins only trees of its engine.
    Engine& getEngine() const { return *engine_; }

protected:
    Node();
    ~Node() override;

private:
    friend class Director;  // cleans up scenes it lets go of, and forgets every step on reset
    void markTransformDirty();
    void detachChild(Node* child, bool cleanup);
    void cleanup();  // stops actions, per-frame step and touch listeners, recursively; marks the subtree removed
    void markInTree();  // a removed subtree comes back
    void stopOwnWork();

    Engine* engine_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float rotation_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    int tag_ = -1;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    std::vector<RefPtr<Node>> sorted_;
    bool sortDirty_ = false;
    mutable Affine local_;
    mutable bool localDirty_ = true;
    bool scheduled_ = false;
    bool removed_ = false;  // cleaned up on leaving a tree, until added again
};

// Draws a node tree: visible nodes only, negative z-order children before
// their parent, the rest after, each with its world transform.
void drawTree(Renderer& renderer, Node* root);

}  // namespace engine
