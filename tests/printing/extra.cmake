# The document windows the printing tests open create their rulers from the Gradulo library.
velantrio_test_runs(Gradulo)
