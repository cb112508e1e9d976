// The sets of rules that make a FishServer a fish table. Each answers its own commands and keeps its own timers.
#pragma once

namespace desktop {

class FishServer;

// The lobby, joining and leaving, and the seats' bets and guns. Only a connection whose "auth" was accepted gets a
// seat; it plays the coins of the account that the auth proves (Wallet), and books them when the connection ends. A
// client that asks for no seat gets the usual one, or the next that is free.
void AddSeatingRules(FishServer& server, int usualSeat);
// The fish on the table, shots, and the verdicts on hits.
void AddShootingRules(FishServer& server);
// The requests and the clocks of the bonus games that the seats have won.
void AddBonusRules(FishServer& server);

// Spawns fish, offers the bonuses in turn, and changes the map every few minutes.
void AddScript(FishServer& server);
// A player whom the server plays, who comes, shoots for a while and goes.
void AddGuest(FishServer& server);

}  // namespace desktop
