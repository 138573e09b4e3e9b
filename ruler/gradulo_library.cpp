// The Gradulo ruler control library.
