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

    server.On("w1", [](const Request& request) {
        request.table.Shoot(request.seat, json::TextOr(request.command.data, "1", ""), request.Number("9"),
                            request.Number("4"), request.Number("5"));
    });
    server.On("w2", [](const Request& request) {
        const int fish = json::IntOr(json::Element(json::Member(request.command.data, "7"), 0), 0);
        request.TellAll(request.table.JudgeHit(request.seat, request.Number("9"), fish));
    });
    // A lock-on bullet is not reported when it is fired, and so is paid for when it hits.
    server.On("sk24", [](const Request& request) {
        const int bet = request.Number("9");
        const int fish = request.Number("6");
        request.table.Charge(request.seat, bet);
        request.TellAll(request.table.JudgeHit(request.seat, bet, fish).Add("6", fish));
    });
}

}  // namespace desktop
