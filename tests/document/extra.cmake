# The document window creates its rulers from the Gradulo library beside the binary.
velantrio_test_runs(Gradulo)
