-- A minion pops: no pickup (the hive makes plenty of them).
EnemyKit.Die(0)
