/*
 * Plans the boat's way in three stages: lay a grid around both ends, search it with A*, then drop
 * the waypoints the boat can skip. A cell is tested against physics when it is first asked about,
 * and the grid keeps the answer for the rest of the call. A solid goal is swapped for a free cell
 * before the search, yet a route that is found still ends at the requested point.
 */
#include "bot/sea_router.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace bot {

using platform::Vec3;

// Triggers and the boat's own colliders are passed over; one other solid collider, on any layer,
// is enough. With a null boat no hierarchy is exempt.
bool blockedAt(Vec3 p, float radius, const platform::Transform* boat) {
    for (platform::Collider* c : platform::physics::overlapSphere(p, radius, platform::LayerMask{~0u})) {
        if (c->isTrigger) continue;
        const platform::Transform& t = c->gameObject().transform();
        if (boat && (&t == boat || t.isChildOf(*boat))) continue;
        return true;
    }
    return false;
}

namespace {

struct Grid {
    float x0, z0, cell, y;
    int nx, nz;
    float radius;
    const platform::Transform* boat;
    std::vector<signed char> blocked;  // -1 unknown, 0 free, 1 blocked

    int index(int i, int k) const { return k * nx + i; }
    Vec3 centre(int i, int k) const { return {x0 + i * cell, y, z0 + k * cell}; }
    bool isBlocked(int i, int k) {
        signed char& b = blocked[static_cast<size_t>(index(i, k))];
        if (b < 0) b = blockedAt(centre(i, k), radius, boat) ? 1 : 0;
        return b == 1;
    }
    // Rounds to the nearest centre and clamps, so a point outside the grid lands on its edge. With
    // x0 = -60 and cell 2, x = 1.2 gives lround(30.6) = 31, centred at x = 2.
    void cellOf(Vec3 p, int& i, int& k) const {
        i = std::clamp(static_cast<int>(std::lround((p.x - x0) / cell)), 0, nx - 1);
        k = std::clamp(static_cast<int>(std::lround((p.z - z0) / cell)), 0, nz - 1);
    }
};

// Samples the line up to and including `b`, but not `a` itself. A length of 2 units gives
// int(2.67) = 2 steps, 1 unit apart.
bool clearLine(Vec3 a, Vec3 b, float radius, const platform::Transform* boat) {
    float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
    int steps = std::max(1, static_cast<int>(d / 0.75f));
    for (int s = 1; s <= steps; ++s) {
        float t = static_cast<float>(s) / steps;
        if (blockedAt(a + (b - a) * t, radius, boat)) return false;
    }
    return true;
}

}  // namespace

std::vector<Vec3> routeAcrossWater(const SeaRouteRequest& r) {
    Grid g;
    g.cell = r.cell;
    g.y = r.from.y;
    g.radius = r.radius;
    g.boat = r.boat;
    g.x0 = std::min(r.from.x, r.to.x) - r.margin;
    g.z0 = std::min(r.from.z, r.to.z) - r.margin;
    // The extra 1 counts the cells at both edges: x from 0 to 100 with margin 60 and cell 2 gives
    // 220 / 2 + 1 = 111 columns.
    g.nx = static_cast<int>((std::max(r.from.x, r.to.x) + r.margin - g.x0) / r.cell) + 1;
    g.nz = static_cast<int>((std::max(r.from.z, r.to.z) + r.margin - g.z0) / r.cell) + 1;
    g.blocked.assign(static_cast<size_t>(g.nx * g.nz), -1);

    int si, sk, gi, gk;
    g.cellOf(r.from, si, sk);
    g.cellOf(r.to, gi, gk);
    g.blocked[static_cast<size_t>(g.index(si, sk))] = 0;  // wherever the boat is, it can leave
    // The goal (a deck over the shore) may be solid: aim at the nearest free cell instead.
    if (g.isBlocked(gi, gk)) {
        int bestI = -1, bestK = -1;
        // Square rings grow up to 11 cells out. The first ring with a free cell ends the search,
        // and the cell in it nearest the target wins.
        for (int ring = 1; ring < 12 && bestI < 0; ++ring) {
            float best = 1e30f;
            for (int i = gi - ring; i <= gi + ring; ++i)
                for (int k = gk - ring; k <= gk + ring; ++k) {
                    if (i < 0 || k < 0 || i >= g.nx || k >= g.nz) continue;
                    if (std::max(std::abs(i - gi), std::abs(k - gk)) != ring || g.isBlocked(i, k)) continue;
                    Vec3 c = g.centre(i, k);
                    float d = (c - r.to).length();
                    if (d < best) best = d, bestI = i, bestK = k;
                }
        }
        // With no free cell in those rings, the target is returned as the sole waypoint, without a
        // search.
        if (bestI < 0) return {r.to};
        gi = bestI, gk = bestK;
    }

    const int n = g.nx * g.nz;
    std::vector<float> cost(static_cast<size_t>(n), 1e30f);
    std::vector<int> from(static_cast<size_t>(n), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    auto h = [&](int i, int k) { return std::hypot(static_cast<float>(i - gi), static_cast<float>(k - gk)); };
    int start = g.index(si, sk), goal = g.index(gi, gk);
    cost[static_cast<size_t>(start)] = 0;
    open.push({h(si, sk), start});
    while (!open.empty()) {
        auto [f, cur] = open.top();
        open.pop();
        if (cur == goal) break;
        int ci = cur % g.nx, ck = cur / g.nx;
        // A cheaper path pushes a second entry instead of changing the first. An entry pushed at
        // cost 5 is skipped once its cell costs 4.41; the tolerance absorbs rounding from adding
        // and subtracting h.
        if (f - h(ci, ck) > cost[static_cast<size_t>(cur)] + 1e-3f) continue;  // stale entry
        for (int di = -1; di <= 1; ++di)
            for (int dk = -1; dk <= 1; ++dk) {
                if (!di && !dk) continue;
                int ni = ci + di, nk = ck + dk;
                if (ni < 0 || nk < 0 || ni >= g.nx || nk >= g.nz || g.isBlocked(ni, nk)) continue;
                float step = (di && dk) ? 1.41421f : 1.0f;
                int nb = g.index(ni, nk);
                float c = cost[static_cast<size_t>(cur)] + step;
                if (c < cost[static_cast<size_t>(nb)]) {
                    cost[static_cast<size_t>(nb)] = c;
                    from[static_cast<size_t>(nb)] = cur;
                    open.push({c + h(ni, nk), nb});
                }
            }
    }
    // A goal without a predecessor was never reached, unless it is the start cell, which is a
    // valid path of one cell.
    if (goal != start && from[static_cast<size_t>(goal)] < 0) return {};

    std::vector<Vec3> cells;
    for (int c = goal; c >= 0; c = from[static_cast<size_t>(c)]) cells.push_back(g.centre(c % g.nx, c / g.nx));
    std::reverse(cells.begin(), cells.end());
    cells.front() = r.from;

    // Keep only the corners: from each kept point, jump to the farthest one in sight.
    std::vector<Vec3> route;
    size_t at = 0;
    while (at + 1 < cells.size()) {
        // The next cell is taken without a sight test, so each pass advances by at least one cell.
        size_t far = at + 1;
        for (size_t j = cells.size() - 1; j > at + 1; --j)
            if (clearLine(cells[at], cells[j], r.radius, r.boat)) {
                far = j;
                break;
            }
        route.push_back(cells[far]);
        at = far;
    }
    // The last cell is only a grid centre, perhaps of a substitute goal, so the exact target is
    // added after it.
    route.push_back(r.to);
    return route;
}

}  // namespace bot
