-- The scene ids. The framework expects the first scene as 2 and the lobby as 3.
return { OPENING = 2, LOBBY = 3 }
