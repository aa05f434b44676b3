import { describe, expect, it } from 'vitest';
import { addresses } from '../records/body/addresses';
import { paths } from './paths';

describe('the body assessment links', () => {
  it('are the route table addresses', () => {
    expect(addresses.patient('p 1')).toBe(paths.patients.record.href('p 1'));
    expect(addresses.newAssessment('p1')).toBe(paths.patients.assessmentNew.href('p1'));
    expect(addresses.assessment('p1', 'a/2')).toBe(paths.patients.assessment.href('p1', 'a/2'));
  });
});
