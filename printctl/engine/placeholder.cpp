// Replaced by the print engine.
