// The projectile hit queries through the broad phase, against the plain
// walk over the main list they replace: a seeded random program moves,
// flags, marks, registers, detaches, siphons and wipes projectiles between
// ticks and in the middle of the update walk, and every query (and every
// interception pass) is compared with the walk's answer. Then what stays
// out of the grid and comes back to it, and the id index behind FindById.

#include "support/Owned.h"
#include "entity/EntityManager.h"

#include "core/GlobalState.h"
#include "entity/RootProjectile.h"
#include "physics/Collision.h"
#include "script/DataLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using H = HitboxRecord;

H Box(float l, float t, float r, float b) {
    H box;
    box[H::kLeft] = l;
    box[H::kTop] = t;
    box[H::kRight] = r;
    box[H::kBottom] = b;
    return box;
}

// --- The plain answers: a walk over the main list ---------------------------------

std::vector<RootProjectile*> MainListProjectiles(EntityManager& m) {
    std::vector<RootProjectile*> all;
    for (auto walk = m.GetMainList().StartWalk(); RootEntity* e = walk.Next();) {
        if (!RootProjectile::IsProjectileType(e->GetType())) continue;
        if (auto* p = dynamic_cast<RootProjectile*>(e)) all.push_back(p);
    }
    return all;
}

// On the list of `flag` as BuildTargetList builds it, and not marked.
bool Listed(const RootProjectile* p, uint8_t flag) {
    return !p->IsSiphoned() && (p->GetTargetFlags() & flag) != 0 && !p->GetDestruct();
}

std::vector<RootProjectile*> PlainTargets(EntityManager& m, uint8_t flag, const H& box) {
    std::vector<RootProjectile*> out;
    for (RootProjectile* p : MainListProjectiles(m))
        if (Listed(p, flag) && p->OverlapsBox(box)) out.push_back(p);
    return out;
}

std::vector<RootProjectile*> PlainBlockers(EntityManager& m, const H& box) {
    std::vector<RootProjectile*> out;
    for (RootProjectile* p : MainListProjectiles(m))
        if (!p->IsSiphoned() && !p->GetDestruct() && p->BlocksShots() && p->OverlapsBox(box)) out.push_back(p);
    return out;
}

// The even-odd rule of the polygon query.
bool Inside(float x, float y, const std::vector<float>& points) {
    const size_t n = points.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = points[2 * i], yi = points[2 * i + 1], xj = points[2 * j], yj = points[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

std::vector<RootProjectile*> PlainInPolygon(EntityManager& m, uint8_t flag, const std::vector<float>& points) {
    std::vector<RootProjectile*> out;
    if (flag == 0 || points.size() < 6) return out;
    for (RootProjectile* p : MainListProjectiles(m)) {
        if (!Listed(p, flag)) continue;
        const H& b = p->Hitbox();
        if (Inside(b[H::kLeft], b[H::kTop], points) || Inside(b[H::kRight], b[H::kTop], points) ||
            Inside(b[H::kRight], b[H::kBottom], points) || Inside(b[H::kLeft], b[H::kBottom], points))
            out.push_back(p);
    }
    return out;
}

RootEntity* PlainFindById(EntityManager& m, int32_t id) {
    for (auto walk = m.GetMainList().StartWalk(); RootEntity* e = walk.Next();)
        if (e->GetId() == id) return e;
    return nullptr;
}

// --- The random program --------------------------------------------------------------

class World;

// A projectile that acts out the program in its logic, checks its own
// interception pass against the walk's answer, and may carry a hit shape
// off its rectangle (the rectangle moved by kShapeShift), as an animated
// hit shape may.
class Prober : public RootProjectile {
public:
    static constexpr float kShapeShift = 150.0f;
    Prober(World& world, bool shaped) : world_(world), shaped_(shaped) {}
    bool OverlapsBox(const H& box) const override {
        if (!shaped_) return RootProjectile::OverlapsBox(box);
        H shape = Hitbox();
        shape[H::kLeft] += kShapeShift;
        shape[H::kRight] += kShapeShift;
        shape[H::kTop] -= kShapeShift;
        shape[H::kBottom] -= kShapeShift;
        return HitboxesOverlap(shape, box);
    }
    bool HitShapeWithinHitbox() const override { return !shaped_; }
    void Update() override;
    void RunLogic() override;
    void OnTouchProjectile(RootProjectile* other) override { touched_.push_back(other); }

private:
    World& world_;
    const bool shaped_;
    std::vector<RootProjectile*> touched_;
    std::optional<std::vector<RootProjectile*>> expected_;
};

class World {
public:
    World(EntityManager& manager, uint32_t seed) : m_(manager), random_(seed) {}

    EntityManager& Manager() { return m_; }
    uint32_t Next(uint32_t n) { return static_cast<uint32_t>(random_() % n); }

    // Mostly on and around the view; now and then far off, beyond the
    // overlap rule's clamp, or not a number.
    float Coord() {
        switch (Next(60)) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -3.0e9f;
        case 3: return -5.0e6f;
        case 4:
        case 5: return 1500.0f + static_cast<float>(Next(4000));
        default: return static_cast<float>(static_cast<int>(Next(700)) - 100) + 0.25f * static_cast<float>(Next(4));
        }
    }
    // Small, large, inside out, or a ray of the view.
    void Extent(float& w, float& h) {
        switch (Next(12)) {
        case 0: w = -static_cast<float>(Next(30)); h = static_cast<float>(Next(30)); return;
        case 1: w = static_cast<float>(Next(900)); h = static_cast<float>(Next(700)); return;
        default: w = static_cast<float>(Next(40)); h = static_cast<float>(Next(40)); return;
        }
    }
    H RandomBox() {
        const float l = Coord(), t = Coord();
        float w = 0, h = 0;
        Extent(w, h);
        return Box(l, t, l + w, t + h);
    }
    uint8_t Flag() {
        static constexpr uint8_t kFlags[] = {0, 1, 2, 4, 255, 3, 6};
        return Next(8) == 0 ? static_cast<uint8_t>(Next(256)) : kFlags[Next(7)];
    }
    RootProjectile* AnyProjectile() {
        std::vector<RootProjectile*> all = MainListProjectiles(m_);
        return all.empty() ? nullptr : all[Next(static_cast<uint32_t>(all.size()))];
    }

    // A new projectile at the tail: a prober (now and then with its hit
    // shape off its rectangle) or a plain one, as a projectile or as a
    // plain entity.
    void Spawn() {
        const uint32_t kind = Next(8);
        RootProjectile* p = kind < 2 ? new RootProjectile() : new Prober(*this, kind == 2);
        float w = 0, h = 0;
        Extent(w, h);
        p->SetOffsets(0, 0, w, h);
        p->SetPosition(Coord(), Coord());
        p->SetSpeeds(static_cast<float>(static_cast<int>(Next(13)) - 6), static_cast<float>(static_cast<int>(Next(9)) - 4));
        p->SetTargetFlags(Flag());
        p->SetBlockOffscreenDestruction(Next(6) != 0);
        p->SetBuster(Next(6) == 0);
        p->SetBusterBlocker(Next(10) == 0);
        if (Next(4) == 0) m_.RegisterEntity("Body", Owned(p));
        else m_.RegisterProjectile("Probe", Owned(p));
        ++spawned;
    }

    void CheckQueries(const H& box) {
        const uint8_t flag = Flag();
        std::vector<RootProjectile*> found;
        m_.QueryTargets(flag, box, found);
        EXPECT_EQ(found, PlainTargets(m_, flag, box)) << "flag " << int(flag);
        if (!found.empty()) ++nonEmptyAnswers;
        found.clear();
        m_.QueryShotBlockers(box, found);
        EXPECT_EQ(found, PlainBlockers(m_, box));
        // A polygon around the box's corner, or anywhere.
        std::vector<float> polygon;
        const float x = box[H::kLeft], y = box[H::kTop];
        const size_t corners = 3 + Next(3);
        for (size_t i = 0; i < corners; ++i) {
            const bool wild = Next(20) == 0;
            polygon.push_back(wild ? Coord() : x + static_cast<float>(static_cast<int>(Next(121)) - 60));
            polygon.push_back(wild ? Coord() : y + static_cast<float>(static_cast<int>(Next(121)) - 60));
        }
        found.clear();
        m_.QueryTargetsInPolygon(flag, polygon, found);
        EXPECT_EQ(found, PlainInPolygon(m_, flag, polygon));
        if (!found.empty()) ++nonEmptyPolygons;
        ++queries;
    }

    // One to three steps of the program, from inside a prober's logic
    // during the update walk.
    void Act(Prober& self) {
        for (uint32_t n = Next(4); n > 0; --n) {
            RootProjectile* other = AnyProjectile();
            switch (Next(16)) {
            case 0: self.SetPosition(Coord(), Coord()); break;
            case 1: {
                float w = 0, h = 0;
                Extent(w, h);
                self.SetOffsets(0, 0, w, h);
                break;
            }
            case 2:
                // Written in place, the rectangle alone.
                self.MutableHitbox()[static_cast<int>(Next(4))] = Coord();
                break;
            case 3: self.SetTargetFlags(Flag()); break;
            case 4:
                if (other) other->SetDestruct(!other->GetDestruct());
                break;
            case 5:
            case 6:
                if (MainListProjectiles(m_).size() < kCrowd) Spawn();
                break;
            case 7:
                if (other) other->SetPosition(Coord(), Coord());
                break;
            case 8:
                if (other) other->Translate(static_cast<float>(Next(64)) - 32.0f, static_cast<float>(Next(64)) - 32.0f);
                break;
            case 9:
                if (other) other->SetBlockerState(static_cast<int32_t>(Next(3)) - 1);
                break;
            case 10: self.SetImmuneToInterception(Next(4) == 0); break;
            case 11: self.SetSpeeds(static_cast<float>(Next(9)) - 4.0f, static_cast<float>(Next(9)) - 4.0f); break;
            default: CheckQueries(Next(2) ? self.Hitbox() : RandomBox()); break;
            }
        }
    }

    // Between ticks: queries, lookups by id, and now and then a siphon
    // switched, a projectile detached and registered again, the
    // projectiles wiped at the end of the tick or the whole level wiped.
    void BetweenTicks() {
        for (int i = 0; i < 4; ++i) CheckQueries(RandomBox());
        const int32_t last = LastObjectId();
        for (int i = 0; i < 8; ++i) {
            const int32_t id = last - static_cast<int32_t>(Next(400));
            EXPECT_EQ(m_.FindById(id), PlainFindById(m_, id)) << "id " << id;
        }
        RootProjectile::Siphon& siphon = RootProjectile::GetSiphon();
        if (Next(30) == 0) {
            // A point in the view: the siphon's own arithmetic is not what
            // this test is about.
            siphon.active = !siphon.active;
            siphon.x = static_cast<float>(Next(480));
            siphon.y = static_cast<float>(Next(360));
        }
        if (Next(10) == 0) {
            if (RootProjectile* p = AnyProjectile()) {
                m_.DetachEntity(p);
                std::unique_ptr<RootProjectile> back(p);
                if (Next(2)) m_.RegisterEntity("Again", std::move(back));
                else m_.RegisterProjectile("Again", std::move(back));
            }
        }
        if (Next(40) == 0) m_.RequestWipeProjectiles();
        if (Next(150) == 0) m_.WipeLevelEntities();
        while (MainListProjectiles(m_).size() < kCrowd / 2) Spawn();
    }

    static constexpr size_t kCrowd = 120;
    int queries = 0, nonEmptyAnswers = 0, nonEmptyPolygons = 0, interceptions = 0, spawned = 0;

private:
    EntityManager& m_;
    std::mt19937 random_;
};

void Prober::Update() {
    touched_.clear();
    expected_.reset();
    RootProjectile::Update();
    // Drawn in by the siphon the update ends before the hit passes; an
    // immune projectile skips the interception pass.
    if (!expected_ || IsSiphoned() || IsImmuneToInterception()) return;
    ++world_.interceptions;
    EXPECT_EQ(touched_, *expected_) << "interception pass of " << GetId();
}

void Prober::RunLogic() {
    RootProjectile::RunLogic();
    world_.Act(*this);
    // What the interception pass that follows must find: the walk's
    // answer for everything that overlaps, less itself.
    expected_ = PlainTargets(world_.Manager(), ProjectileTarget::kAll, Hitbox());
    std::erase(*expected_, this);
}

class ProjectileBroadPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalState();
        RootProjectile::ResetProgramState();
        Global().headless = true;
        Global().drawingEnabled = false;
        Global().dataLibrary = &library_;
        manager_ = std::make_unique<EntityManager>();
        Global().entityManager = manager_.get();
    }
    void TearDown() override {
        manager_.reset();
        RootProjectile::ResetProgramState();
        ResetGlobalState();
    }
    RootProjectile* Make(float x, float y, float w = 8, float h = 8, uint8_t flags = ProjectileTarget::kAll) {
        auto* p = new RootProjectile();
        p->SetOffsets(0, 0, w, h);
        p->SetPosition(x, y);
        p->SetTargetFlags(flags);
        manager_->RegisterProjectile("Test", Owned(p));
        return p;
    }
    std::vector<RootProjectile*> Query(const H& box) {
        std::vector<RootProjectile*> out;
        manager_->QueryTargets(ProjectileTarget::kAll, box, out);
        return out;
    }

    DataLibrary library_;
    std::unique_ptr<EntityManager> manager_;
};

TEST_F(ProjectileBroadPhaseTest, AnswersAsTheWalkOverTheMainListThroughARandomProgram) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        World world(*manager_, seed);
        for (int i = 0; i < 80; ++i) world.Spawn();
        for (int tick = 0; tick < 150; ++tick) {
            world.BetweenTicks();
            manager_->Update();
            manager_->PostUpdate();
            if (HasFailure()) return;
        }
        // The program reached what it means to test.
        EXPECT_GT(world.queries, 2000);
        EXPECT_GT(world.nonEmptyAnswers, 300);
        EXPECT_GT(world.nonEmptyPolygons, 100);
        EXPECT_GT(world.interceptions, 3000);
        manager_->WipeLevelEntities();
        RootProjectile::ResetProgramState();
    }
}

TEST_F(ProjectileBroadPhaseTest, ProjectilesLeaveTheGridOnlyWhileTheGridCannotWatchThem) {
    RootProjectile* a = Make(10, 10);
    RootProjectile* b = Make(200, 10);
    RootProjectile* far = Make(5000, -7000);
    RootProjectile* wide = Make(0, 100, 2000, 10);
    EXPECT_EQ(Query(Box(0, 0, 300, 30)), (std::vector<RootProjectile*>{a, b}));
    const ProjectileGrid& grid = manager_->GetProjectileGrid();
    EXPECT_EQ(grid.MemberCount(), 4);
    // Only the rectangle over too many cells is asked by every query.
    EXPECT_EQ(grid.LooseCount(), 1);
    EXPECT_EQ(Query(Box(1000, 105, 1001, 106)), (std::vector<RootProjectile*>{wide}));
    EXPECT_EQ(Query(Box(5004, -6996, 5004, -6996)), (std::vector<RootProjectile*>{far}));

    // Moves through the setters are filed at once, inside the tick.
    a->SetPosition(300, 0);
    EXPECT_EQ(Query(Box(295, -5, 301, 1)), (std::vector<RootProjectile*>{a}));
    EXPECT_TRUE(Query(Box(0, 0, 20, 20)).empty());

    // A rectangle handed out may be written at any time until the next
    // update: written after a query, it is found where it went.
    HitboxRecord& rect = b->MutableHitbox();
    EXPECT_EQ(grid.LooseCount(), 2);
    EXPECT_EQ(Query(Box(190, 0, 220, 30)), (std::vector<RootProjectile*>{b}));
    rect[H::kLeft] = 600;
    rect[H::kRight] = 610;
    EXPECT_EQ(Query(Box(605, 12, 605, 12)), (std::vector<RootProjectile*>{b}));
    EXPECT_TRUE(Query(Box(190, 0, 220, 30)).empty());

    // The update reads it back and files it: the plain projectiles that
    // move on their own speeds stay filed through the walk.
    for (RootProjectile* p : {a, b, far, wide}) {
        p->SetBlockOffscreenDestruction(true);
        p->SetSpeeds(3, 2);
    }
    manager_->Update();
    EXPECT_EQ(grid.LooseCount(), 1);
    // b's position was never moved with its rectangle: its logic puts the
    // rectangle back on it (200, 10), then the move.
    EXPECT_EQ(Query(Box(203, 12, 203, 12)), (std::vector<RootProjectile*>{b}));
    EXPECT_EQ(Query(Box(303, 2, 303, 2)), (std::vector<RootProjectile*>{a}));
}

TEST_F(ProjectileBroadPhaseTest, FindByIdKnowsExactlyTheMainList) {
    // Looks ids up from its destructor, while it is on its way out.
    struct Watcher : RootEntity {
        EntityManager* manager = nullptr;
        int32_t other = 0;
        RootEntity** seenSelf = nullptr;
        RootEntity** seenOther = nullptr;
        ~Watcher() override {
            *seenSelf = manager->FindById(GetId());
            *seenOther = manager->FindById(other);
        }
    };
    RootEntity* seenSelf = nullptr;
    RootEntity* seenOther = nullptr;
    RootProjectile* shot = Make(0, 0);
    auto* watcher = new Watcher();
    watcher->manager = manager_.get();
    watcher->other = shot->GetId();
    watcher->seenSelf = &seenSelf;
    watcher->seenOther = &seenOther;
    manager_->RegisterEntity("Watcher", Owned(watcher));
    const int32_t watcherId = watcher->GetId();
    auto* ladder = new RootEntity();
    manager_->RegisterSpecialObject("Ladder List", "Ladder", Owned(ladder));

    PlayerEntity* player = manager_->GetPlayer();
    struct Case {
        int32_t id;
        RootEntity* found;
    };
    for (const Case& c : {Case{player->GetId(), player}, Case{shot->GetId(), shot}, Case{watcherId, watcher},
                          Case{ladder->GetId(), nullptr}, Case{LastObjectId() + 1, nullptr}, Case{0, nullptr}})
        EXPECT_EQ(manager_->FindById(c.id), c.found) << "id " << c.id;

    // Detached: gone; registered again: back.
    manager_->DetachEntity(shot);
    EXPECT_EQ(manager_->FindById(shot->GetId()), nullptr);
    manager_->RegisterProjectile("Again", Owned(shot));
    EXPECT_EQ(manager_->FindById(shot->GetId()), shot);

    // Destroyed by the walk: from its own destructor on, it is not found;
    // the others are.
    watcher->SetDestruct(true);
    manager_->Update();
    EXPECT_EQ(seenSelf, nullptr);
    EXPECT_EQ(seenOther, shot);
    EXPECT_EQ(manager_->FindById(watcherId), nullptr);

    // Put in behind the manager's back (the list is public): found, as the
    // walk finds it, and the queries see it too.
    auto* sneaked = new RootProjectile();
    sneaked->SetOffsets(0, 0, 8, 8);
    sneaked->SetPosition(40, 40);
    sneaked->SetTargetFlags(ProjectileTarget::kAll);
    manager_->GetMainList().Add("Sneaked", sneaked);
    EXPECT_EQ(manager_->FindById(sneaked->GetId()), sneaked);
    EXPECT_EQ(Query(Box(44, 44, 44, 44)), (std::vector<RootProjectile*>{sneaked}));

    // A wipe leaves the player alone.
    const int32_t shotId = shot->GetId(), sneakedId = sneaked->GetId();
    manager_->WipeLevelEntities();
    EXPECT_EQ(manager_->FindById(shotId), nullptr);
    EXPECT_EQ(manager_->FindById(sneakedId), nullptr);
    EXPECT_EQ(manager_->FindById(player->GetId()), player);
    EXPECT_EQ(manager_->FindById(ladder->GetId()), nullptr);
    RootProjectile* later = Make(0, 0);
    EXPECT_EQ(manager_->FindById(later->GetId()), later);
    EXPECT_EQ(Query(Box(0, 0, 1, 1)), (std::vector<RootProjectile*>{later}));
}

}  // namespace
