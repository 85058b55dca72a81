-- The hopper bursts; one time in three it leaves a pickup.
EnemyKit.Die(33)
