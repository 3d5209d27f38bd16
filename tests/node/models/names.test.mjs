import test from 'node:test';
import assert from 'node:assert/strict';
import { runWords } from '../../../tools/models/validate/validate-korrin.mjs';

test('run words are found as words, also inside camel-case names', () => {
  const cases = [
    ['mocap_run_jog', ['run', 'jog']], ['wallRun', ['run']], ['dashAway', ['dash']], ['power_travel', []],
    ['korrin_up_travel', []], ['rundown', []], ['sprinter', []], ['move_dance_sillowmill', []],
  ];
  for (const [name, words] of cases) assert.deepEqual(runWords(name), words, name);
});
