import { describe, expect, it } from 'vitest';
import { tutorContactErrors, tutorContactRow } from './tutor-contact';

describe('tutor contact', () => {
  it.each([
    [{ name: '', phone: '', email: '' }, { name: 'Informe o nome do tutor.' }],
    [{ name: '  ', phone: '1', email: 'a@b.co' }, { name: 'Informe o nome do tutor.' }],
    [{ name: 'Ana', phone: '', email: 'ana@' }, { email: 'E-mail inválido.' }],
    [{ name: 'Ana', phone: '', email: ' Ana@Mail.com ' }, {}],
  ])('checks %j', (contact, errors) => {
    expect(tutorContactErrors(contact)).toEqual(errors);
  });

  it('stores trimmed values, blanks as null and the e-mail in lower case', () => {
    expect(tutorContactRow({ name: ' Ana Souza ', phone: '  ', email: ' Ana@Mail.COM ' })).toEqual({
      full_name: 'Ana Souza',
      phone: null,
      email: 'ana@mail.com',
    });
  });
});
