// JavaScriptCore shell side of the arena benchmarks: loads the benchmark body and the page
// scripts given after "--", runs the body (the simulation's or the bots') and prints its
// figures, then a "result:" JSON line.
var jscArgs = typeof scriptArgs !== 'undefined' ? scriptArgs : arguments;
var benchNow = function () { return preciseTime() * 1000; };
var benchPrint = function (line) { print('  ' + line); };
for (var i = 0; i < jscArgs.length; i++) load(jscArgs[i]);
var benchResult = typeof benchBotsCore === 'function' ? benchBotsCore(WobblinArenaParts)
  : benchSimCore(WobblinArena, WobblinArenaParts.world);
print('  result: ' + JSON.stringify(benchResult));
