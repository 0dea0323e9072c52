// GameScene: the ride. One scene per run, built fresh by scene() and thrown
// away at the crash. The street runs diagonally: the strips and the track
// are turned 50 degrees clockwise and everything on them moves along their
// local x axis towards the rider, who sits at the track's origin (lane 1 at
// local y 0, lane 2 at 70; a jump lifts it along +y).
//
// The state is kept public: tests and the autoplay bot read it, and tests
// drive the helpers one at a time.
//
// Ownership: every node below is a child somewhere in the scene's tree. The
// single nodes are raw pointers (the tree keeps them alive as long as the
// scene); the lists hold RefPtr, because elements leave the tree while a list
// still names them (a collected coin, a piece going back to its pool) and a
// list must never point at a freed node.
//
// Files: game_scene.cpp (construction and set-up), game_scene_step.cpp (the
// frame step, collisions), game_scene_touch.cpp (controls),
// game_scene_patterns.cpp (obstacle patterns, tint), game_scene_scenery.cpp
// (houses, trail, pools), game_scene_score.cpp (score and titles),
// game_scene_run_end.cpp (capture and hand-over to the results).
#pragma once

#include <functional>
#include <vector>

#include "engine/base/ref.h"
#include "engine/input/touch.h"
#include "engine/scene/label.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "ride/bike.h"
#include "ride/item.h"

namespace lanehop {

class GameScene : public engine::Scene {
public:
    static GameScene* scene();

    // Frame step: the elapsed time is ignored, all motion is per frame.
    void update(float dt) override;
    // Left half: other lane; right half (and the middle line): jump.
    bool touchBegan(engine::Touch* touch, engine::Event* event);

    template <class T>
    using List = std::vector<engine::RefPtr<T>>;

    engine::Size visibleSize;
    engine::Sprite* coinIcon = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    List<engine::Sprite> grassTiles;
    List<engine::Sprite> roadTiles;
    List<engine::Node> houses;
    List<engine::Sprite> cityTiles;
    List<engine::Sprite> clouds;
    List<engine::Sprite> foreBushes;
    List<Item> items;
    List<engine::Sprite> fallingRain;
    List<engine::Sprite> flyingTrash;
    List<engine::Sprite> trails;
    std::vector<std::function<void()>> script;
    List<engine::Sprite> trashPool;
    List<engine::Sprite> rainPool;
    float speed;
    float baseSpeed;
    int score;
    bool onLaneOne;
    int vehicle;
    float nextPatternAt;
    float distance;
    engine::Node* gameLayer = nullptr;
    engine::Node* trackLayer = nullptr;
    Bike* bike = nullptr;
    engine::Sprite* bikeShadow = nullptr;
    int coins;
    float speedEasing;
    bool isAlive;
    int ambience;
    bool isRainy;

    // Obstacle patterns and tint.
    void _createScript();
    void _createItem();
    engine::Color3B _getColor() const;

    // Scenery.
    engine::Node* _createHouse();
    void _createShadow();
    engine::Sprite* _getTrash();
    engine::Sprite* _getRain();

    // Score and praise titles.
    void _counterScore();
    void _createTitle(int n);

    // Run end.
    void _captionScene();
    void _loseGame();

protected:
    GameScene();
    ~GameScene() override;

private:
    // Set-up, in its order.
    void _setUp();
    engine::Sprite* _buildBackdrop();  // returns the header, which holds the score
    void _buildStrips();
    void _buildHud(engine::Sprite* header);
    void _buildControls();
    void _buildRider();
    void _fillPools();

    // Frame step parts.
    void _spawnWeather();
    void _moveLists();
    void _spawnAfterCityWrap();
    void _stepItems();
    void _crash(Item* item);
    void _pickUp(size_t index);

    // Pattern parts.
    struct LaneOpening { int g, lane, coinRow, n; };
    // A lane pattern that lays one row of the same obstacle (game_scene_patterns.cpp).
    struct LaneRow {
        int type;
        float spacing, y, markPerN, markBase;
        bool ownCount;
    };
    void _laneRowPattern(const LaneRow& row);
    LaneOpening _openLanePattern();
    void _layCoinRow(int lane);
    void _placeItem(Item* item, engine::Vec2 at, int tag);
    void _patternBoxClusters();
    void _patternBoxesAcross();
    void _patternRoadBlocks();
    void _patternRoadBlocksAcross();
    void _patternTrashBins();
    void _patternHoles();
    void _patternHolesAcross();
    void _patternCars();

    // Scenery parts.
    engine::Sprite* _makeTrashPiece();
    engine::Sprite* _makeRainDrop();
    void _launchTrashPiece(engine::Sprite* piece);  // where and how a piece starts its flight
    void _launchRainDrop(engine::Sprite* drop);     // where a drop starts its fall
    double _layTrail();  // returns the delay until the next set
};

}  // namespace lanehop
