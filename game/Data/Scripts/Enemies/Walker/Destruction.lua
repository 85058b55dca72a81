-- The walker bursts; one time in four it leaves a pickup.
EnemyKit.Die(25)
