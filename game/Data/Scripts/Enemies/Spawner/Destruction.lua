-- The hive bursts; it always leaves a pickup.
EnemyKit.Die(100)
