-- The guard bursts; one time in two it leaves a pickup.
EnemyKit.Die(50)
