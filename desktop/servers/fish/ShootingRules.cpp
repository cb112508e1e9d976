#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/fish/Rules.h"

namespace desktop {

void AddShootingRules(FishServer& server) {
    using Request = FishServer::Request;

    server.On("f4", [](const Request& request) { request.Answer(request.table.DescribeFish()); });
    // The answer keeps the client's watchdog quiet when nothing else happens.
    server.On("f5",
              [](const Request& request) { request.Answer(json::ObjectBuilder().Add("13", request.table.Time())); });
    server.On("f0", [](const Request& request) { request.table.Remove(request.Number("1")); });

    // Bullets are paid for when they are fired, at the seat's bet, and judged at that bet however it has changed since.
    server.On("w1", [](const Request& request) {
        request.table.Shoot(request.seat, json::TextOr(request.command.data, "1", ""), request.Number("9"),
                            request.Number("4"), request.Number("5"));
    });
    server.On("w2", [](const Request& request) {
        const int fish = json::IntOr(json::Element(json::Member(request.command.data, "7"), 0), 0);
        const std::string bullet = json::TextOr(request.command.data, "1", "");
        if (const auto verdict = request.table.JudgeBullet(request.seat, bullet, fish)) {
            request.TellAll(*verdict);
        }
    });
    server.On("sk24", [](const Request& request) {
        const int fish = request.Number("6");
        if (auto verdict = request.table.JudgeLockHit(request.seat, request.Number("9"), fish)) {
            request.TellAll(verdict->Add("6", fish));
        }
    });
}

}  // namespace desktop
